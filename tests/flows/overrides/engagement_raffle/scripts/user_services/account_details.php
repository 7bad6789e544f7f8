{"User":[{"username":"flow.user","firstname":"Rita","lastname":"Reyes","email":"rita@example.com","mobile":"09171234567","gender":2}]}
